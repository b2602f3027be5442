/*
 * Builds a dialog around a chart control and feeds it one curve per series. The constructor places
 * the chart and two buttons; initialisation registers how each follows a resize and then fills the
 * chart, so m_Series must be complete before the dialog opens. Curve item, series and chart curve
 * are tied together only by their shared index. Closing runs through OnOK, which ends in
 * PostNcDestroy.
 */
#include "data/windows/HistDlg.h"

#include "data/engine/Data.h"
#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/variant/SafeArray.h"

#include <QPushButton>

namespace {

struct CurveSpec {
    const char* name;
    COLORREF colour;
};
// A COLORREF keeps red in its lowest byte, hence 0xff for red and 0xff0000 for blue. The order
// here decides which entry of m_Series each curve shows.
const CurveSpec kLevelCurves[] = {{"Red", 0xff}, {"Green", 0xff00}, {"Blue", 0xff0000}};

} // namespace

CHistDlg::CHistDlg(QWidget* parent) : CResizingDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Histogram"));
    resize(kit::DluSize(344, 233));
    m_ChartCtrl.Create(QString(), QString(), WS_VISIBLE, CRect::FromQRect(kit::DluRect(7, 7, 330, 199)), this,
                       IDC_CHART);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(close, IDOK);
    close->setGeometry(kit::DluRect(287, 212, 50, 14));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });

    auto* properties = new QPushButton(QStringLiteral("Properties"), this);
    SetControlId(properties, IDC_PROPERTIES);
    properties->setGeometry(kit::DluRect(231, 212, 50, 14));
    connect(properties, &QPushButton::clicked, this, [this] {
        if (m_ChartCtrl.GetControl())
            m_ChartCtrl.OnShowPropertyPages();
    });
}

CHistDlg::~CHistDlg() = default;

bool CHistDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    AddControl(IDC_CHART, RESIZE_STRETCH, RESIZE_STRETCH, true);
    AddControl(IDOK, RESIZE_MOVE, RESIZE_MOVE, false);
    AddControl(IDC_PROPERTIES, RESIZE_MOVE, RESIZE_MOVE, false);
    if (!m_ChartCtrl.GetControl())
        return true;
    // A missing series is the caller's fault; it is reported here instead of
    // leaving the window's event handling through an exception.
    try {
        FillChart();
    } catch (const CInvalidArgException&) {
        AfxMessageBox(QStringLiteral("Invalid argument."), MB_ICONSTOP);
    }
    return true;
}

void CHistDlg::FillChart()
{
    m_Attrib.m_strXTitle = QStringLiteral("Value");
    m_Attrib.m_nXType = 0;
    m_Attrib.m_strYTitle = QStringLiteral("Number");
    m_Attrib.m_nYType = 0;
    m_Attrib.m_dYMin = 0.0;
    m_Attrib.m_dYMax = 255.0;
    // Emptied first, so a repeated call again lists three items and not six.
    m_Attrib.m_Items.clear();
    for (const CurveSpec& curve : kLevelCurves)
        m_Attrib.AddItem(CDataItemAttrib(QString::fromLatin1(curve.name), curve.colour, 0, 0, 1, 0));

    m_ChartCtrl.SetBackColor(0xffffff);
    m_ChartCtrl.SetForeColor(0);
    m_ChartCtrl.SetXTitle(m_Attrib.m_strXTitle);
    m_ChartCtrl.SetYTitle(m_Attrib.m_strYTitle);
    m_ChartCtrl.SetXType(m_Attrib.m_nXType);

    for (std::size_t i = 0; i < m_Attrib.m_Items.size(); ++i) {
        const CDataItemAttrib& item = *m_Attrib.m_Items[i];
        m_ChartCtrl.AddCurve(item.m_strName, LONG(item.m_Color));
        // Checked after AddCurve: with two series, "Blue" is already in the chart when the
        // exception leaves, and the axis ranges below are not set.
        if (i >= m_Series.size() || !m_Series[i])
            AfxThrowInvalidArgException("Histogram: curve without a series");
        const CData& series = *m_Series[i];
        // VT_R4 means 4-byte floats, so each Y value is narrowed to float before it is stored.
        CSafeArray values(VT_R4, DWORD(series.GetSize()));
        for (int j = 0; j < series.GetSize(); ++j)
            values.PutElement(LONG(j), CVariant(float(series.GetY(j))));
        m_ChartCtrl.AddData(CVariant(values), short(i));
    }

    m_ChartCtrl.Setxmin(0.0);
    m_ChartCtrl.Setxmax(255.0);
    double yMin = m_Attrib.m_dYMin;
    double yMax = m_Attrib.m_dYMax;
    // The limits go in by pointer as 0 and 255, and what AutoScale leaves in them becomes the y
    // range. They are copies, so m_Attrib keeps its values.
    m_ChartCtrl.AutoScale(&yMin, &yMax);
    m_ChartCtrl.Setymin(yMin);
    m_ChartCtrl.Setymax(yMax);
}

void CHistDlg::OnOK()
{
    CResizingDialog::OnOK();
    // Closes a modeless instance as well.
    hide();
    PostNcDestroy();
}

void CHistDlg::PostNcDestroy()
{
    // deleteLater waits for the event loop, so the click handler that led here finishes while the
    // dialog still exists. A modal dialog stays with its caller.
    if (m_bModeless)
        deleteLater();
}
