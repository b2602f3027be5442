/*
 * Builds a fixed-size dialog in code and moves five counts between its edit fields and integer
 * members. The constructor gives the controls the ids by which DoDataExchange and OnChangeDefect
 * find them again. Typing in a defect field rewrites the sum on screen only; the members change in
 * the exchange or in OnReset.
 */
#include "samples/windows/MorphologyDataDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CMorphologyDataDlg::CMorphologyDataDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Morphology Data"));
    setFixedSize(kit::DluSize(148, 154));
    const struct {
        UINT id;
        const char* label;
        int y;
    } fields[] = {{IDC_NORMAL, "Normal forms:", 10},  {IDC_ABERRANT, "Aberrant forms:", 32},
                  {IDC_HEAD, "Head defect:", 54},     {IDC_MIDPIECE, "Midpiece defect:", 76},
                  {IDC_TAIL, "Tail defect:", 98}};
    for (const auto& f : fields) {
        auto* label = new QLabel(QLatin1String(f.label), this);
        label->setGeometry(kit::DluRect(8, f.y + 2, 70, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, f.id);
        edit->setGeometry(kit::DluRect(84, f.y, 50, 12));
        // textEdited reports typing only, not setText, so filling the fields from the members does
        // not start the summing.
        if (f.id == IDC_ABERRANT)
            edit->setReadOnly(true);
        else if (f.id != IDC_NORMAL)
            connect(edit, &QLineEdit::textEdited, this, [this] { OnChangeDefect(); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(8, 130, 60, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    SetControlId(reset, IDC_RESET);
    reset->setAutoDefault(false);
    reset->setGeometry(kit::DluRect(80, 130, 60, 14));
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

// Each range check directly follows the transfer of its own field, so it tests the value just
// read. The sum is checked too: 50, 30 and 25 pass singly, but 105 is refused.
void CMorphologyDataDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NORMAL, m_nNormal);
    DDV_MinMaxInt(pDX, m_nNormal, 0, 100);
    DDX_Text(pDX, IDC_HEAD, m_nHead);
    DDV_MinMaxInt(pDX, m_nHead, 0, 100);
    DDX_Text(pDX, IDC_MIDPIECE, m_nMidpiece);
    DDV_MinMaxInt(pDX, m_nMidpiece, 0, 100);
    DDX_Text(pDX, IDC_TAIL, m_nTail);
    DDV_MinMaxInt(pDX, m_nTail, 0, 100);
    DDX_Text(pDX, IDC_ABERRANT, m_nAberrant);
    DDV_MinMaxInt(pDX, m_nAberrant, 0, 100);
}

void CMorphologyDataDlg::OnChangeDefect()
{
    // The sum follows the typing without a range message for every key; OK
    // checks the ranges.
    int sum = 0;
    // Empty or non-numeric text counts as 0, since toInt gives 0 for it.
    for (UINT id : {IDC_HEAD, IDC_MIDPIECE, IDC_TAIL})
        sum += static_cast<QLineEdit*>(GetDlgItem(id))->text().trimmed().toInt();
    static_cast<QLineEdit*>(GetDlgItem(IDC_ABERRANT))->setText(QString::number(sum));
}

void CMorphologyDataDlg::OnReset()
{
    // The sum is cleared here as well, because writing the fields from code does not run
    // OnChangeDefect.
    m_nNormal = m_nHead = m_nMidpiece = m_nTail = m_nAberrant = 0;
    UpdateData(FALSE);
}
