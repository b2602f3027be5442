/*
 * Builds a modal dialog around a histogram control and hands it the caller's counts. The
 * constructor places the control and an OK button; opening the dialog runs OnInitDialog, which
 * calls FillHistogram to turn m_Values and m_Labels into one array of pairs. The caller must
 * therefore set those members between construction and opening.
 */
#include "data/windows/StatDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/variant/SafeArray.h"

#include <QPushButton>

CStatDlg::CStatDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Statistics"));
    resize(kit::DluSize(300, 200));
    m_HistCtrl.Create(QString(), QString(), WS_VISIBLE, CRect::FromQRect(kit::DluRect(7, 7, 286, 165)), this,
                      IDC_HIST);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(243, 179, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CStatDlg::accept);
}

bool CStatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    try {
        return FillHistogram() != FALSE;
    } catch (const CInvalidArgException&) {
        // A missing label ends here as a message; exceptions of other types pass on to the caller.
        AfxMessageBox(QStringLiteral("Invalid argument."), MB_ICONSTOP);
        return false;
    }
}

BOOL CStatDlg::FillHistogram()
{
    if (m_Values.empty() || !m_HistCtrl.GetControl())
        return FALSE;
    // The loop below reads m_Labels at each value's index, so 3 values need at least 3 labels;
    // surplus labels pass.
    if (m_Labels.size() < qsizetype(m_Values.size()))
        AfxThrowInvalidArgException("Statistics: value without a label");
    m_HistCtrl.SetXTitle(m_strTitle);
    CSafeArray rows(VT_VARIANT, DWORD(m_Labels.size()));
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
        CSafeArray row(VT_VARIANT, 2);
        row.PutElement(0, CVariant(m_Values[i]));
        row.PutElement(1, CVariant(m_Labels[qsizetype(i)]));
        rows.PutElement(LONG(i), CVariant(row));
    }
    m_HistCtrl.SetData(CVariant(rows), 0);
    m_HistCtrl.SetBarBlank(0.2);
    return TRUE;
}
