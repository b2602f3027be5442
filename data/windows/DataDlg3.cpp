/*
 * Builds a form page of four number fields and three check boxes and moves their contents to and
 * from the page's members. Two local helpers in the constructor create a control, give it its id
 * and add its row, so the order of the calls is the order on screen. DoDataExchange then refers to
 * the controls by id alone and checks the range of the two delays.
 */
#include "data/windows/DataDlg3.h"

#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CDataDlg3::CDataDlg3(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Signal Control"), parent)
{
    auto* layout = new QFormLayout(this);
    auto addEdit = [&](const QString& label, UINT id) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        layout->addRow(label, edit);
    };
    auto addCheck = [&](const QString& text, UINT id) {
        auto* box = new QCheckBox(text, this);
        SetControlId(box, id);
        layout->addRow(box);
    };
    addEdit(QStringLiteral("max"), IDC_MAX);
    addEdit(QStringLiteral("min"), IDC_MIN);
    addCheck(QStringLiteral("Extern LPT control"), IDC_LPT_EXTERN);
    layout->addRow(new QLabel(QStringLiteral("Measurement steps"), this));
    addEdit(QStringLiteral("Measure"), IDC_DELAY1);
    addEdit(QStringLiteral("Open System (Pin2)"), IDC_DELAY2);
    addCheck(QStringLiteral("JX Scanner"), IDC_JX_SCANNER);
    addCheck(QStringLiteral("Show Info"), IDC_JX_INFO);
}

void CDataDlg3::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAX, m_dHigh);
    DDX_Text(pDX, IDC_MIN, m_dLow);
    DDX_Check(pDX, IDC_LPT_EXTERN, m_bLPTExtern);
    DDX_Text(pDX, IDC_DELAY1, m_nDelay1);
    // The check reads the member and not the field, so it has to follow the transfer that fills
    // m_nDelay1.
    DDV_MinMaxInt(pDX, m_nDelay1, 0, 100000);
    DDX_Text(pDX, IDC_DELAY2, m_nDelay2);
    DDV_MinMaxInt(pDX, m_nDelay2, 0, 100000);
    DDX_Check(pDX, IDC_JX_SCANNER, m_bJxScanner);
    DDX_Check(pDX, IDC_JX_INFO, m_bShowInfo);
}
