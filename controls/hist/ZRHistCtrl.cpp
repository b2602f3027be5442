// The histogram control: construction, dispatch table, properties, data,
// drawing and window behaviour.
#include "controls/hist/ZRHistCtrl.h"

#include "controls/framework/ControlDraw.h"
#include "controls/framework/ControlRegistry.h"
#include "controls/framework/VariantAppend.h"
#include "controls/hist/HistStatistics.h"
#include "controls/hist/MultilineToolTip.h"
#include "data/engine/DC.h"
#include "data/engine/NumberFormat.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/util/FolderUtils.h"
#include "platform/variant/SafeArray.h"

#include <QDir>
#include <QFontInfo>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

// The registrar is built during static initialisation and is handed a factory for the control's
// class id. The parent passed to the factory owns the new control in the usual Qt way.
const CControlRegistrar g_histRegistrar(CLSID_ZRHist,
                                        [](QWidget* parent) -> COleControl* { return new CZRHistCtrl(parent); });

const QString kFontSection = QStringLiteral("Histogram");
// The face the settings name by default, and the family it stands for here.
const QString kDefaultFace = QStringLiteral("MS Serif");
// 8 points in 1/10000 point: the stored default of 1.4 points is unreadable.
constexpr int kDefaultFaceSize = 80000;

// The largest count rounded up to tens; 10 for none.
double RoundedCountMax(float maxCount)
{
    // Counts are whole numbers, so adding 0.99 before cutting off rounds up exactly: 20 gives 2.99
    // and stays 20, 21 gives 3.09 and becomes 30. A count of 0 gives 0, which is replaced by 10 so
    // that the axis never has an empty range.
    const double top = std::trunc(maxCount / 10.0 + 0.99) * 10.0;
    return top == 0.0 ? 10.0 : top;
}

LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT lf;
    // A negative height asks GDI for a character height rather than a cell height. The lower limit
    // of 1 avoids 0, which would mean a default size.
    lf.lfHeight = -std::max(1, QFontInfo(font).pixelSize());
    lf.lfWidth = 0;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = 1;
    lf.lfPitchAndFamily = font.styleHint() == QFont::Serif ? FF_ROMAN : FF_SWISS;
    lf.lfFaceName = font.family();
    return lf;
}

} // namespace

QString HistString(UINT id)
{
    switch (id) {
    case IDS_HIST_NOT_ENOUGH_SPACE: return QStringLiteral("Not enought space");
    case IDS_HIST_NO_DATA: return QStringLiteral("No data present");
    case IDS_HIST_RANGE_ERROR: return QStringLiteral("Range Error");
    default: return {};
    }
}

QString HistSettingsFile()
{
    // The file name is appended without a separator, so the folder string has to end with one.
    return GetTorvexDataFolder() + QStringLiteral("zrhist.ini");
}

CZRHistCtrl::CZRHistCtrl(QWidget* parent) : COleControl(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the bar tips would
    // not appear on plain hovering.
    setMouseTracking(true);
    for (CHistBarChart& c : m_chart) {
        c.m_XAxis.SetStyle(0x10000, 0xFFFFFF);
        c.m_LeftAxis.SetStyle(0x221, 0xFFFFFF);
    }
    LoadFont();
    m_pToolTip = new CMultilineToolTip(this);
    m_pToolTip->Create(this, Qt::AlignCenter, 0);
}

CZRHistCtrl::~CZRHistCtrl()
{
    // The font goes to one settings file shared by the controls, so the control destroyed last
    // decides what the next one loads.
    SaveFont();
    Stop();
    delete m_pToolTip.data();
}

const std::vector<DispatchEntry>& CZRHistCtrl::GetDispatchTable() const
{
    using K = MemberKind;
    // Built once, on the first call, and then shared by all instances. Font and AboutBox are
    // appended afterwards because they carry fixed ids of their own, while the entries in the list
    // are all given as 0.
    static const std::vector<DispatchEntry> table = [] {
        std::vector<DispatchEntry> t = NumberedMembers({
            {0, "SelectedBarsColor", K::Property, {}, VT_I4},
            {0, "Bars", K::Property, {}, VT_I2},
            {0, "ToolTips", K::Property, {}, VT_BOOL},
            {0, "ymin", K::Property, {}, VT_R8},
            {0, "ymax", K::Property, {}, VT_R8},
            {0, "xmin", K::Property, {}, VT_R8},
            {0, "xmax", K::Property, {}, VT_R8},
            {0, "Grid", K::Property, {}, VT_BOOL},
            {0, "Pareto", K::Property, {}, VT_BOOL},
            {0, "XTitle", K::Property, {}, VT_BSTR},
            {0, "BarBorderColor", K::Property, {}, VT_I4},
            {0, "GaussCurveColor", K::Property, {}, VT_I4},
            {0, "Gauss", K::Property, {}, VT_BOOL},
            {0, "BarColor", K::Property, {}, VT_I4},
            {0, "Moments", K::Property, {}, VT_BOOL},
            {0, "BarBlank", K::Property, {}, VT_R8, true},
            {0, "OnShowPropertyPages", K::Method, {}, VT_EMPTY},
            {0, "ShowTestBarChart", K::Method, {}, VT_EMPTY},
            {0, "Run", K::Method, {}, VT_EMPTY},
            {0, "Stop", K::Method, {}, VT_EMPTY},
            {0, "SetData", K::Method, {VT_VARIANT, VT_I2}, VT_EMPTY},
            {0, "Draw", K::Method, {VT_BYREF, VT_BYREF, VT_I2}, VT_EMPTY},
            {0, "Chart", K::IndexedProperty, {VT_I2}, VT_VARIANT},
        });
        t.push_back({DISPID_FONT, "Font", K::Property, {}, VT_BSTR});
        t.push_back({DISPID_ABOUTBOX, "AboutBox", K::Method, {}, VT_EMPTY});
        return t;
    }();
    return table;
}

const std::vector<EventEntry>& CZRHistCtrl::GetEventTable() const
{
    static const std::vector<EventEntry> events = {{1, "BarNumberChanged", {VT_I2}}};
    return events;
}

// One routine serves both directions: the exchange object decides whether each value is read or
// written, so a property added here is loaded and saved by the same line. The colours and flags
// pass through a LONG because PX_Long works on that type.
void CZRHistCtrl::DoPropExchange(CPropExchange* px)
{
    DWORD version = ZRHIST_PROP_VERSION;
    px->ExchangeVersion(version, ZRHIST_PROP_VERSION);
    COleControl::DoPropExchange(px);
    const bool loading = px->IsLoading();
    auto colour = [px](const char* name, OLE_COLOR& value, OLE_COLOR def) {
        LONG v = LONG(value);
        PX_Long(px, QString::fromLatin1(name), v, LONG(def));
        value = OLE_COLOR(v);
    };
    auto flag = [px](const char* name, BOOL& value, BOOL def) {
        LONG v = value;
        PX_Long(px, QString::fromLatin1(name), v, def);
        value = v != 0;
    };
    colour("SelectedBarsColor", m_clrSelectedBars, 0x00FF00);
    flag("Pareto", m_bPareto, FALSE);
    // When loading, the stored version decides what is read: 0x10001 has only SelectedBarsColor
    // and Pareto, 0x10002 adds the three colours and Gauss, 0x10003 adds Moments. Members that are
    // not read keep their present values. Saving writes everything, so a new property needs a new
    // version and a test like these.
    if (!loading || version > 0x10001) {
        colour("BarColor", m_clrBar, 0x00FF00);
        colour("BarBorderColor", m_clrBarBorder, 0x7F0000);
        colour("GaussCurveColor", m_clrGaussCurve, 0x0000FF);
        flag("Gauss", m_bGauss, FALSE);
    }
    if (!loading || version >= 0x10003)
        flag("Moments", m_bMoments, FALSE);
}

CPropExchange CZRHistCtrl::SaveProperties()
{
    CPropExchange px(false);
    DoPropExchange(&px);
    return px;
}

void CZRHistCtrl::LoadProperties(const CPropExchange& stored)
{
    // The values are copied into a loading exchange that carries the stored version, not the
    // current one; otherwise DoPropExchange would look for properties that an older store does not
    // have.
    CPropExchange px(true, stored.GetVersion());
    for (auto it = stored.Values().begin(); it != stored.Values().end(); ++it)
        px.SetValue(it.key(), it.value());
    DoPropExchange(&px);
    Redraw();
}

// ---- font ----

void CZRHistCtrl::LoadFont()
{
    const QString file = HistSettingsFile();
    // A Windows LOGFONT face name holds 31 characters besides its terminator, hence the cut.
    const QString face = GetPrivateProfileString(kFontSection, QStringLiteral("FaceName"), kDefaultFace, file).left(31);
    const int size = GetPrivateProfileInt(kFontSection, QStringLiteral("FaceSize"), kDefaultFaceSize, file);
    const int weight = GetPrivateProfileInt(kFontSection, QStringLiteral("FacesWeight"), 400, file);
    const int italic = GetPrivateProfileInt(kFontSection, QStringLiteral("FacebItalic"), 0, file);
    QFont f;
    if (face == kDefaultFace) {
        f.setFamily(QStringLiteral("serif"));
        f.setStyleHint(QFont::Serif);
    } else {
        f.setFamily(face);
    }
    // The size is kept in 1/10000 point: 120000 gives 12 points, and zero or a negative number
    // falls back to 8.
    f.setPointSizeF(size > 0 ? size / 10000.0 : kDefaultFaceSize / 10000.0);
    // QFont accepts weights from 1 to 1000, so a number from an edited settings file is brought
    // into that range first.
    f.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    f.setItalic(italic != 0);
    setFont(f);
}

void CZRHistCtrl::SaveFont()
{
    const QString file = HistSettingsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QFont f = font();
    WritePrivateProfileString(kFontSection, QStringLiteral("FaceName"), f.family(), file);
    // The inverse of the division in LoadFont: 8.25 points is written as 82500. A font set in
    // pixels reports -1 point and is stored as -10000, which the size check in LoadFont turns back
    // into 8 points.
    WritePrivateProfileInt(kFontSection, QStringLiteral("FaceSize"), std::lround(f.pointSizeF() * 10000), file);
    WritePrivateProfileInt(kFontSection, QStringLiteral("FacesWeight"), f.weight(), file);
    WritePrivateProfileInt(kFontSection, QStringLiteral("FacebItalic"), f.italic() ? 1 : 0, file);
}

// ---- properties ----

void CZRHistCtrl::SetSelectedBarsColor(OLE_COLOR colour)
{
    m_clrSelectedBars = colour;
    Redraw();
    SetModifiedFlag();
}

// Fits both axes of the current chart to its bins, so it has to run after they are filled. The x
// axis counts bins, not values: 12 bins with a largest count of 37 give 0 to 12 across and 0 to 40
// upwards. It overwrites m_ymin and m_ymax, so a y range set through the properties lasts until
// the next SetData or SetBars.
void CZRHistCtrl::SetRangesFromBins()
{
    CHistBarChart& c = m_chart[std::size_t(m_nCurrent)];
    const CHistogram& h = m_hist[std::size_t(m_nCurrent)];
    c.m_XAxis.SetRange(0, h.GetSize() ? h.GetSize() : 10);
    m_ymin = 0.0;
    m_ymax = RoundedCountMax(h.GetMaxCount());
    c.m_LeftAxis.SetRange(m_ymin, m_ymax);
}

// A number below 1 lets the histogram choose. With data present, ComputeHistogram then replaces
// m_nBars with the number of bins made, so the property reads back the real count.
void CZRHistCtrl::SetBars(short bars)
{
    m_nBars = bars;
    ComputeHistogram();
    SetRangesFromBins();
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetToolTips(int on)
{
    m_bToolTips = on != 0;
    if (!m_bToolTips)
        HideTip();
    SetModifiedFlag();
}

void CZRHistCtrl::Setymin(double v)
{
    m_ymin = v;
    // The y range only scales the axis, so unlike the x range it needs no new binning.
    m_chart[std::size_t(m_nCurrent)].m_LeftAxis.SetRange(m_ymin, m_ymax);
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::Setymax(double v)
{
    m_ymax = v;
    m_chart[std::size_t(m_nCurrent)].m_LeftAxis.SetRange(m_ymin, m_ymax);
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::Setxmin(double v)
{
    m_xmin = v;
    // The x limits take part in the binning itself. If the new value equals m_xmax, the range
    // counts as not given: Build chooses one and both members are overwritten with it.
    ComputeHistogram();
    const int n = m_hist[std::size_t(m_nCurrent)].GetSize();
    // A new range can change the number of bins, and the x axis is measured in bins. The y axis
    // keeps its range here.
    m_chart[std::size_t(m_nCurrent)].m_XAxis.SetRange(0, n ? n : 10);
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::Setxmax(double v)
{
    m_xmax = v;
    ComputeHistogram();
    const int n = m_hist[std::size_t(m_nCurrent)].GetSize();
    m_chart[std::size_t(m_nCurrent)].m_XAxis.SetRange(0, n ? n : 10);
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetGrid(int on)
{
    m_bGrid = on != 0;
    Redraw();
    SetModifiedFlag();
}

// Reorders the existing bins of the current chart without counting again. ComputeHistogram reads
// the same flag to restore the order after a rebuild.
void CZRHistCtrl::SetPareto(int on)
{
    m_bPareto = on != 0;
    CHistogram& h = m_hist[std::size_t(m_nCurrent)];
    if (m_bPareto)
        h.SortPareto();
    else
        h.SortByIndex();
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetXTitle(const QString& title)
{
    m_strXTitle = title;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetBarBorderColor(OLE_COLOR colour)
{
    m_clrBarBorder = colour;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetGaussCurveColor(OLE_COLOR colour)
{
    m_clrGaussCurve = colour;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetGauss(int on)
{
    m_bGauss = on != 0;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetBarColor(OLE_COLOR colour)
{
    m_clrBar = colour;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetMoments(int on)
{
    m_bMoments = on != 0;
    Redraw();
    SetModifiedFlag();
}

void CZRHistCtrl::SetBarBlank(double blank)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with values such as 0.6. A refused value leaves the modified flag alone.
    if (!(blank >= 0.0 && blank <= 0.5))
        return;
    m_chart[std::size_t(m_nCurrent)].m_dBarBlank = blank;
    SetModifiedFlag();
}

CHistBarChart* CZRHistCtrl::Chart(int index)
{
    // The limit is the number of charts in use, not the number that exist, so every index gives
    // null until the first SetData.
    if (index < 0 || index >= m_nCharts)
        return nullptr;
    return &m_chart[std::size_t(index)];
}

// The variant refers to the control's own chart object and does not own it, so it must not be used
// after the control is gone. An index without a chart gives an empty variant.
CVariant CZRHistCtrl::GetChart(short index)
{
    CHistBarChart* chart = Chart(index);
    return chart ? CVariant::ByRef(chart) : CVariant();
}

void CZRHistCtrl::SetChart(short, int)
{
    SetModifiedFlag();
}

void CZRHistCtrl::AboutBox()
{
    ShowMessageBox(QStringLiteral("ZRHist Control, Version 1.0"), QStringLiteral("About ZRHist"),
                   MB_OK | MB_ICONINFORMATION, this);
}

// ---- data ----

void CZRHistCtrl::SetData(const CVariant& var, short index)
{
    // Two charts exist; any other index would reach past them.
    if (index < 0 || index > 1)
        AfxThrowInvalidArgException("histogram chart index");
    const std::size_t i = std::size_t(index);
    m_labels[i].clear();
    // The index also sets how many charts are shown: loading index 1 shows two bands, and loading
    // index 0 afterwards goes back to one.
    m_nCharts = index + 1;
    // Must be set before ComputeHistogram and SetRangesFromBins, which take no index and work on
    // the current chart.
    m_nCurrent = index;
    m_data[i].RemoveAll();
    // Equal limits ask Build for an automatic range, so the range of the previous data is not
    // forced on the new values. m_nBars is not reset and carries over.
    m_xmin = m_xmax = 0.0;
    CHistogram& hist = m_hist[i];

    const CSafeArray* array = nullptr;
    if (var.IsArray())
        array = var.IsByRef() ? static_cast<const CSafeArray*>(var.GetByRef()) : var.GetArray();
    if (array && array->GetDim() == 1) {
        if (array->GetElementType() == VT_VARIANT) {
            // Rows of [count, label]: one labelled bar each.
            const LONG lo = array->GetLBound();
            const int n = int(array->GetUBound() - lo + 1);
            hist.SetSize(n, -1);
            // Labelled counts have no underlying values, so statistics and curve points from an
            // earlier data set are dropped rather than shown with the new bars.
            m_stat[i].Reset();
            m_gauss[i].RemoveAll();
            for (int d = 0; d < n; ++d) {
                const CVariant row = array->GetElement(lo + d);
                const CSafeArray* cells = row.IsArray() ? row.GetArray() : nullptr;
                double count = 0.0;
                QString label;
                // A row that is not a filled one-dimensional array still gets a bar, with count 0
                // and an empty label. That keeps label d belonging to bin d.
                if (cells && cells->GetDim() == 1 && cells->GetElementCount() > 0) {
                    cells->GetElement(cells->GetLBound()).ToDouble(count);
                    if (cells->GetElementCount() > 1) {
                        const CVariant text = cells->GetElement(cells->GetLBound() + 1);
                        double number = 0.0;
                        // Text is taken as it is. A number goes through QString::number with its
                        // six significant digits, so 0.25 stays 0.25 but 1234567 becomes
                        // 1.23457e+06. Anything else gives an empty label.
                        label = text.GetType() == VT_BSTR ? text.GetString()
                                : text.ToDouble(number)   ? QString::number(number)
                                                          : QString();
                    }
                }
                // The conversion cuts off decimals, so a count of 3.7 adds 3.
                hist.AddValue(d, int(count));
                m_labels[i].append(label);
            }
        } else {
            AppendVariantArray(m_data[i], *array);
            if (m_data[i].GetRowCount() == 0) {
                // No values: ten empty bins.
                hist.SetSize(10, -1);
                m_stat[i].Reset();
                m_gauss[i].RemoveAll();
            } else {
                ComputeHistogram();
            }
        }
    }

    CHistBarChart& c = m_chart[i];
    c.m_XAxis.m_strTitle = m_strXTitle;
    c.m_LeftAxis.m_strTitle = QStringLiteral("Number");
    SetRangesFromBins();
    c.m_XAxis.SetStyle(0x10000, 0xFFFFFF);
    c.m_LeftAxis.SetStyle(0x221, 0xFFFFFF);
    c.m_XAxis.SetAxisType(1);
    c.m_LeftAxis.SetAxisType(0);
    c.m_bValueStyle = FALSE;
}

// Rebuilds everything derived from the values of the current chart, in a fixed order: bins first,
// because they settle the range; then the statistics over that range; then the curve, which needs
// the finished statistics and the largest count; and the Pareto order last.
void CZRHistCtrl::ComputeHistogram()
{
    const std::size_t i = std::size_t(m_nCurrent);
    CNormStat& stat = m_stat[i];
    CHistogram& hist = m_hist[i];
    const CDataArray& data = m_data[i];
    CDataArray& gauss = m_gauss[i];
    stat.Reset();
    if (data.GetRowCount() == 0) {
        hist.ResetCount();
        return;
    }
    // Bar count and range go in as wishes and come back as the values used. After an automatic
    // choice the members therefore hold a definite count and range, and the next call treats them
    // as given until SetData makes the limits equal again.
    m_nBars = short(hist.Build(data, m_nBars, &m_xmin, &m_xmax));
    for (int k = 0; k < data.GetRowCount(); ++k) {
        const double v = data.GetY(k);
        // Only values inside the range, both ends included, enter the statistics. With a range of
        // 0 to 10, a value of 10 counts and 10.5 does not, so the mean and the curve are not
        // pulled by values outside the chart.
        if (v >= m_xmin && v <= m_xmax)
            stat.Add(v, 1);
    }
    stat.Finish();
    gauss.RemoveAll();
    gauss.m_nDataType = CDataArray::Double;
    m_nPointsPerBar = 5;
    // The factor has to match m_nPointsPerBar, which DrawChartBand passes on when drawing the
    // curve.
    const int n = 5 * m_nBars;
    // Dividing by n - 1 puts the last point exactly on the largest value: 10 bars give 50 points,
    // and values from 0 to 98 give a step of 2, ending at 49 × 2 = 98. Without values in range the
    // start and the step are both 0.
    const double step = stat.m_n > 0 ? (stat.m_dMax - stat.m_dMin) / (n - 1) : 0.0;
    gauss.SetSize(n, -1);
    gauss.m_dX0 = stat.m_n > 0 ? stat.m_dMin : 0.0;
    gauss.m_dStep = step;
    GaussCurvePoints(stat, gauss, n, hist.GetMaxCount());
    if (m_bPareto)
        hist.SortPareto();
}

QStringList CZRHistCtrl::MomentsLines(int index) const
{
    // Keeping only the lowest bit maps any index onto the two charts, so 2 reads chart 0 and
    // nothing is read past the arrays.
    const std::size_t i = std::size_t(index & 1);
    return MomentsText(m_stat[i], m_data[i], m_bMoments != 0);
}

// ---- drawing ----

void CZRHistCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    dc->FillSolidRect(bounds, RGB(255, 255, 255));
    DrawSunkenFrame(dc, bounds);
    CSavedMapping saved(dc);
    MapToBounds(dc, bounds);
    // The area starts at 0, 0 and takes only its size from bounds, since the mapping set above
    // accounts for the position. The 4 units taken off each side keep the charts clear of the
    // frame.
    CRect area(0, 0, bounds.Width(), bounds.Height());
    area.DeflateRect(4, 4);
    const LOGFONT lf = LogFontOf(font());
    // Has to stay ahead of the division by the number of charts below. Before the first SetData
    // only the background and frame appear.
    if (m_nCharts == 0)
        return;
    // Whole-number division: an area 201 high gives two bands of 100, and the row left over at the
    // bottom stays white.
    const int bandHeight = area.Height() / m_nCharts;
    for (int i = 0; i < m_nCharts; ++i) {
        const CRect band(area.left, area.top + i * bandHeight, area.right, area.top + (i + 1) * bandHeight);
        bool stop = false;
        DrawChartBand(dc, i, band, lf, &stop);
        // One band without enough room ends the whole drawing, including later bands and the
        // tracker.
        if (stop)
            return;
    }
    if (m_nCharts == 2) {
        // The tracker marks the current chart's plot area.
        CRect plot;
        m_chart[std::size_t(m_nCurrent)].GetPlotRect(&plot);
        plot.InflateRect(3, 3);
        const LOGPEN oldPen = dc->SelectPen({PS_DOT, 1, 0});
        // Rectangle fills its inside with the selected brush; the null brush leaves the chart that
        // was just drawn visible.
        const LOGBRUSH oldBrush = dc->SelectBrush({BS_NULL, 0, 0});
        dc->Rectangle(plot.left, plot.top, plot.right, plot.bottom);
        dc->SelectBrush(oldBrush);
        dc->SelectPen(oldPen);
    }
}

// Colours, pens and fonts are set again on every drawing. That is why the property setters only
// store a value and call Redraw, and do not touch the chart objects.
void CZRHistCtrl::DrawChartBand(CDC* dc, int i, const CRect& band, const LOGFONT& lf, bool* stop)
{
    CHistBarChart& c = m_chart[std::size_t(i)];
    const CHistogram& hist = m_hist[std::size_t(i)];
    c.SetFillStyle(BS_SOLID, TranslateColor(m_clrBar), 3, 0);
    c.SetFillStyle(BS_SOLID, TranslateColor(m_clrSelectedBars), 3, 1);
    c.SetPen(PS_SOLID, 1, 1, TranslateColor(m_clrBarBorder), 0);
    c.SetPen(PS_SOLID, 1, 1, TranslateColor(m_clrGaussCurve), 2);
    c.SetFrameColor(0);
    c.m_XAxis.m_Color = c.m_LeftAxis.m_Color = 0;
    c.m_TitleColor = 0;
    c.m_LegendColor = 0;
    c.SetFont(&lf);
    c.m_TitleFont = lf;
    c.m_LegendFont = lf;
    // Pareto order rules out the value style because neighbouring bars then no longer follow each
    // other in value. SetData clears m_bValueStyle, so freshly loaded data gets the other style
    // until the flag is set on the chart.
    const bool valueStyle = !m_bPareto && hist.m_bCentred && c.m_bValueStyle;
    c.m_XAxis.SetStyle(valueStyle ? 0x10000 : 0x20000, 0xFFFFFF);
    CRect r = band;
    if (!c.LayoutBars(dc, &r, &r, 4, &hist)) {
        dc->SetTextColor(0);
        dc->SetBkMode(TRANSPARENT);
        c.DrawTitle(dc, HistString(IDS_HIST_NOT_ENOUGH_SPACE));
        *stop = true;
        return;
    }
    if (hist.GetSize() > 0) {
        const QStringList& labels = m_labels[std::size_t(i)];
        c.DrawAxes(dc, &hist, labels.isEmpty() ? nullptr : &labels);
        c.DrawBars(dc, &hist);
        const QStringList lines = MomentsLines(i);
        if (!lines.isEmpty())
            c.DrawInfoBox(dc, lines, nullptr);
    } else {
        // Without bins the axes are still drawn, using the 0 to 10 ranges that SetRangesFromBins
        // falls back to.
        c.DrawAxes(dc, nullptr, nullptr);
    }
    if (m_bGauss)
        c.DrawGaussCurve(dc, m_gauss[std::size_t(i)], m_nPointsPerBar);
}

void CZRHistCtrl::Draw(CDC* dc, const CRect* rect, short)
{
    // A null rectangle means the whole control. With a device context the picture goes there;
    // without one it goes to the control's own paint buffer, which is how the timer tick refreshes
    // the display.
    const CRect r = rect ? *rect : CRect(0, 0, width(), height());
    if (dc) {
        DrawInto(dc, r);
        return;
    }
    PaintBuffer([this, r](CDC* buffer) { OnDraw(buffer, r, r); });
}

// ---- timer ----

void CZRHistCtrl::Run()
{
    // Ends a timer that is already running; otherwise a second Run would overwrite its id and it
    // could no longer be stopped.
    Stop();
    m_nTimer = startTimer(1000);
}

void CZRHistCtrl::Stop()
{
    if (m_nTimer)
        killTimer(m_nTimer);
    // 0 stands for no timer, which lets Stop be called at any time, as Run and the destructor do.
    m_nTimer = 0;
}

void CZRHistCtrl::timerEvent(QTimerEvent* event)
{
    if (m_nTimer && event->timerId() == m_nTimer)
        OnDemoTick();
    COleControl::timerEvent(event);
}

void CZRHistCtrl::OnDemoTick()
{
    const std::size_t i = std::size_t(m_nCurrent);
    CHistogram& hist = m_hist[i];
    // With no bins the remainder below would divide by zero, and bin 2 is read further down, so at
    // least three are required.
    if (hist.GetSize() < 3)
        return;
    hist.AddValue(std::rand() % hist.GetSize(), 1);
    m_stat[i].Add(hist.GetX(2), 1);
    m_stat[i].Finish();
    // The axis follows the growing bars: when the largest count goes from 40 to 41, the top moves
    // from 40 to 50.
    m_chart[i].m_LeftAxis.SetRange(0, RoundedCountMax(hist.GetMaxCount()));
    Draw(nullptr, nullptr, 0);
}

void CZRHistCtrl::ShowTestBarChart()
{
    CSafeArray values(VT_R4, 250);
    // Fills 250 random values that are multiples of 10000 from 0 to 90000. Loading them as chart 0
    // also returns the control to a single chart.
    for (LONG k = 0; k < 250; ++k)
        values.PutElement(k, CVariant(float((std::rand() % 10) * 10000)));
    SetData(CVariant(values), 0);
    // SetData does not repaint by itself, so its caller has to.
    Redraw();
}

// ---- mouse and tooltip ----

QString CZRHistCtrl::NeedText()
{
    // A longer text is shortened in m_strTip itself, to at most 79 characters.
    if (m_strTip.size() >= 80)
        m_strTip.truncate(79);
    return m_strTip;
}

void CZRHistCtrl::ShowTip(const QString& text, const QPoint& global)
{
    m_strTip = text;
    // The window is hidden while its text and size change, then shown 20 pixels below the pointer
    // so that it does not come up under it. m_strTip is set first because NeedText reads it.
    m_pToolTip->Activate(false);
    m_pToolTip->SetTipText(NeedText());
    m_pToolTip->Activate(true, global + QPoint(0, 20));
}

void CZRHistCtrl::HideTip()
{
    // Forgetting the text matters as much as hiding the window: mouseMoveEvent shows a tip only
    // when the text differs, so returning to the same bar brings it up again.
    m_strTip.clear();
    if (m_pToolTip)
        m_pToolTip->Activate(false);
}

void CZRHistCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const std::size_t i = std::size_t(m_nCurrent);
    const QPoint p = event->position().toPoint();
    // Only the current chart is tested; the other one shows tips after a click has made it
    // current.
    const int e = m_nCharts > 0 ? m_chart[i].HitTestBar(&m_hist[i], p.x(), p.y()) : -1;
    if (e < 0) {
        HideTip();
    } else {
        const CHistogram& h = m_hist[i];
        // One decimals variable passes through all three calls, with the right edge formatted
        // first, so the order of these lines matters.
        int decimals = -1;
        const QString right = FormatDecimals(h.GetBinRight(e), &decimals);
        const QString left = FormatDecimals(h.GetBinLeft(e), &decimals);
        const QString centre = FormatDecimals(h.GetBinCentre(e), &decimals);
        // Mean is the centre of the bin, not the average of the values in it: for a bin from 10 to
        // 20 it is 15.
        const QString text = QStringLiteral("Mean:%1\nMin:%2\nMax:%3\nNumber:%4")
                                 .arg(centre, left, right)
                                 .arg(int(h.GetCount(e)));
        // Moving within one bar gives the same text and leaves the tip where it is, without
        // flicker.
        if (text != m_strTip && m_bToolTips)
            ShowTip(text, event->globalPosition().toPoint());
    }
    COleControl::mouseMoveEvent(event);
}

void CZRHistCtrl::leaveEvent(QEvent* event)
{
    HideTip();
    COleControl::leaveEvent(event);
}

void CZRHistCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        for (int i = 0; i < m_nCharts; ++i) {
            CRect plot;
            m_chart[std::size_t(i)].GetPlotRect(&plot);
            if (i != m_nCurrent && plot.PtInRect(CPoint(p.x(), p.y()))) {
                // The current chart is the one that property changes, tips and bar selection act
                // on; the redraw moves the dotted tracker to it.
                m_nCurrent = i;
                Redraw();
                break;
            }
        }
    }
    COleControl::mousePressEvent(event);
}

void CZRHistCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_nCharts > 0) {
        const std::size_t i = std::size_t(m_nCurrent);
        const QPoint p = event->position().toPoint();
        const int bar = m_chart[i].HitTestBar(&m_hist[i], p.x(), p.y());
        if (bar >= 0) {
            // Toggles the bar. The flag is a bit in the bin's index word, so resetting the counts
            // also clears the selection. The test above is needed because SelectBin throws for an
            // index outside the bins.
            m_hist[i].SelectBin(bar, m_hist[i].IsBinSelected(bar) ? FALSE : TRUE);
            Redraw();
        }
    }
    COleControl::mouseDoubleClickEvent(event);
}

void CZRHistCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    COleControl::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        OnShowPropertyPages();
}

void CZRHistCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu: the right button opens the property sheet.
    event->accept();
}
