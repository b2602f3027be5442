/*
 * Builds the histogram's property sheet and carries edited values back to the control. The page
 * copies the control's properties into its members when it is constructed, DoDataExchange moves
 * them between members and fields, and OnApply sets the ones that differ from the control. Nothing
 * typed on this page reaches the control before OnApply.
 */
#include "controls/hist/ZRHistPropPage.h"

#include "controls/framework/StockPropPages.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CZRHistPropPage::CZRHistPropPage(CZRHistCtrl* control)
    : CPropertyPage(IDD, QStringLiteral("Histogram")), m_control(control), m_nBars(control->GetBars()),
      m_bToolTips(control->GetToolTips() ? 1 : 0), m_bPareto(control->GetPareto() ? 1 : 0),
      m_ymin(control->Getymin()), m_ymax(control->Getymax()), m_xmin(control->Getxmin()),
      m_xmax(control->Getxmax()), m_bGauss(control->GetGauss() ? 1 : 0), m_bMoments(control->GetMoments() ? 1 : 0)
{
    auto* grid = new QGridLayout(this);
    auto edit = [&](UINT id, const QString& label, int row, int col) {
        auto* e = new QLineEdit(this);
        SetControlId(e, id);
        grid->addWidget(new QLabel(label, this), row, col);
        grid->addWidget(e, row, col + 1);
    };
    auto check = [&](UINT id, const QString& caption, int row, int col) {
        auto* c = new QCheckBox(caption, this);
        SetControlId(c, id);
        grid->addWidget(c, row, col, 1, 2);
    };
    edit(IDC_BARS, QStringLiteral("Bars:"), 0, 0);
    check(IDC_TOOLTIPS, QStringLiteral("Show ToolTips"), 0, 2);
    edit(IDC_YMIN, QStringLiteral("Y Min"), 1, 0);
    edit(IDC_YMAX, QStringLiteral("Y Max"), 1, 2);
    edit(IDC_XMIN, QStringLiteral("X Min"), 2, 0);
    edit(IDC_XMAX, QStringLiteral("X Max"), 2, 2);
    check(IDC_PARETO, QStringLiteral("Pareto"), 3, 0);
    check(IDC_GAUSS, QStringLiteral("Show Gauss Curve"), 3, 2);
    check(IDC_MOMENTS, QStringLiteral("Show Moments"), 4, 0);
}

void CZRHistPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BARS, m_nBars);
    // The range check directly follows the transfer of Bars because it judges the value just read.
    // -1, the control's initial value, is allowed, and the limits keep the cast to short in
    // OnApply lossless.
    DDV_MinMaxInt(pDX, m_nBars, -1, 50);
    DDX_Check(pDX, IDC_TOOLTIPS, m_bToolTips);
    DDX_Check(pDX, IDC_PARETO, m_bPareto);
    DDX_Text(pDX, IDC_YMIN, m_ymin);
    DDX_Text(pDX, IDC_YMAX, m_ymax);
    DDX_Text(pDX, IDC_XMIN, m_xmin);
    DDX_Text(pDX, IDC_XMAX, m_xmax);
    DDX_Check(pDX, IDC_GAUSS, m_bGauss);
    DDX_Check(pDX, IDC_MOMENTS, m_bMoments);
}

BOOL CZRHistPropPage::OnApply()
{
    // Only what the user changed goes back: Bars and the x range rebin.
    auto set = [this](const char* name, const QVariant& value) {
        // Compares with the control as it is now, after the setters listed earlier have run, not
        // as it was when the page was built. A misspelt name would still compile: Qt would store a
        // dynamic property and no setter would run.
        if (m_control->property(name) != value)
            m_control->setProperty(name, value);
    };
    set("Bars", QVariant::fromValue(short(m_nBars)));
    set("ToolTips", m_bToolTips);
    set("Pareto", m_bPareto);
    set("ymin", m_ymin);
    set("ymax", m_ymax);
    set("xmin", m_xmin);
    set("xmax", m_xmax);
    set("Gauss", m_bGauss);
    set("Moments", m_bMoments);
    return TRUE;
}

CZRHistPropSheet::CZRHistPropSheet(CZRHistCtrl* control)
    : CPropertySheet(QStringLiteral("ZRHist Control Properties"), control)
{
    m_ownedPages.emplace_back(new CZRHistPropPage(control));
    m_ownedPages.emplace_back(new CStockFontPage(control));
    m_ownedPages.emplace_back(new CStockColorPage(
        control, {QStringLiteral("BarColor"), QStringLiteral("SelectedBarsColor"), QStringLiteral("BarBorderColor"),
                  QStringLiteral("GaussCurveColor")}));
    // The vector owns the pages and the sheet gets plain pointers. As a member of the derived
    // class it is destroyed before the base, so the pages are gone before Qt deletes the sheet's
    // remaining children.
    for (const auto& page : m_ownedPages)
        AddPage(page.get());
}

CZRHistPropSheet::~CZRHistPropSheet() = default;

void CZRHistCtrl::OnShowPropertyPages()
{
    // One sheet at a time, modeless so the control keeps drawing; it goes
    // when closed.
    // A closed sheet may still wait for its deletion.
    for (auto* open : findChildren<CZRHistPropSheet*>())
        if (open->isVisible())
            return;
    auto* sheet = new CZRHistPropSheet(this);
    // Deletion waits for the event loop, because the sheet is still emitting this signal.
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->show();
}
