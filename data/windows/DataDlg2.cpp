/*
 * Builds a settings page of three check boxes and a group of three radio buttons and ties them to
 * integer members. The constructor gives each control a numeric id, and DoDataExchange names the
 * controls by these same ids, so a control added in one place needs its counterpart in the other.
 */
#include "data/windows/DataDlg2.h"

#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDataDlg2::CDataDlg2(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Configuration"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto addCheck = [&](const QString& text, UINT id) {
        auto* box = new QCheckBox(text, this);
        SetControlId(box, id);
        layout->addWidget(box);
    };
    addCheck(QStringLiteral("Create AVI File"), IDC_CREATE_AVI);
    addCheck(QStringLiteral("Save BMP File"), IDC_SAVE_BMP);
    addCheck(QStringLiteral("Activate Filter"), IDC_FILTER);
    auto* group = new QGroupBox(QStringLiteral("Filter"), this);
    auto* groupLayout = new QVBoxLayout(group);
    // The radio buttons get consecutive ids, 2786 to 2788 in the order of the texts. DDX_Radio is
    // given only the first, so reordering the texts changes what a stored filter number means.
    UINT id = IDC_FILTER_TYPE;
    for (const char* text : {"Blur", "Median", "Difference Image"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), group);
        SetControlId(radio, id++);
        groupLayout->addWidget(radio);
    }
    layout->addWidget(group);
    layout->addStretch();
}

void CDataDlg2::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CREATE_AVI, m_bCreateAVI);
    DDX_Check(pDX, IDC_SAVE_BMP, m_bSaveBMP);
    DDX_Check(pDX, IDC_FILTER, m_bFilter);
    DDX_Radio(pDX, IDC_FILTER_TYPE, m_nFilterType);
}
