#include "platform/kit/CircDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr unsigned kMinAngle = 0;
constexpr unsigned kMaxAngle = 360;

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& rect)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setGeometry(rect);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

// Reads one field as an unsigned number within the angle range; on failure
// tells the user, selects the field and returns false.
bool ReadAngle(QLineEdit* edit, unsigned& value)
{
    bool ok = false;
    const qulonglong number = edit->text().trimmed().toULongLong(&ok);
    QString message;
    if (!ok)
        message = QStringLiteral("Please enter a positive integer.");
    else if (number > kMaxAngle)
        message = QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinAngle).arg(kMaxAngle);
    if (!message.isEmpty()) {
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

} // namespace

CCircDlg::CCircDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(kit::DluSize(222, 64));

    auto* group = new QGroupBox(QStringLiteral("Circular Statistics"), this);
    group->setGeometry(kit::DluRect(7, 7, 150, 50));

    MakeLabel(this, QStringLiteral("Angle shift:"), kit::DluRect(14, 22, 50, 8));
    m_pAngleShift = MakeEdit(this, kAngleShiftId, kit::DluRect(70, 20, 30, 12));
    MakeLabel(this, QStringLiteral("Range:"), kit::DluRect(14, 38, 50, 8));
    m_pRangeFrom = MakeEdit(this, kRangeFromId, kit::DluRect(70, 36, 30, 12));
    MakeLabel(this, QStringLiteral("-"), kit::DluRect(104, 38, 6, 8));
    m_pRangeTo = MakeEdit(this, kRangeToId, kit::DluRect(112, 36, 30, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(165, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(kit::DluRect(165, 24, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CCircDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCircDlg::reject);
}

bool CCircDlg::OnInitDialog()
{
    CKitDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

bool CCircDlg::UpdateData(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_pAngleShift->setText(QString::number(m_nAngleShift));
        m_pRangeTo->setText(QString::number(m_nRangeTo));
        m_pRangeFrom->setText(QString::number(m_nRangeFrom));
        return true;
    }
    // All three are read before any member changes, so a refused field
    // leaves the dialog's values as they were.
    unsigned shift = 0, to = 0, from = 0;
    if (!ReadAngle(m_pAngleShift, shift) || !ReadAngle(m_pRangeTo, to) || !ReadAngle(m_pRangeFrom, from))
        return false;
    m_nAngleShift = shift;
    m_nRangeTo = to;
    m_nRangeFrom = from;
    return true;
}

void CCircDlg::accept()
{
    if (UpdateData(true))
        CKitDialog::accept();
}
