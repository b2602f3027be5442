/*
 * Builds the dialog in code, with three angle fields beside OK and Cancel, and moves the angles
 * between those fields and the members. The control ids given at construction are what
 * DoDataExchange uses to name the fields, so both places must use the same constants.
 */
#include "platform/kit/CircDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Both limits are themselves accepted, so 0 and 360 are two distinct valid entries.
constexpr UINT kMinAngle = 0;
constexpr UINT kMaxAngle = 360;

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& rect)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setGeometry(rect);
    return edit;
}

// The parent widget owns the label, which is why callers can drop the returned pointer.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

} // namespace

CCircDlg::CCircDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    // The size follows from the controls below: the buttons end at 165 + 50 = 215 and the group at
    // 7 + 50 = 57, which leaves a margin of 7 units on the right and at the bottom.
    setFixedSize(kit::DluSize(222, 64));

    auto* group = new QGroupBox(QStringLiteral("Circular Statistics"), this);
    group->setGeometry(kit::DluRect(7, 7, 150, 50));

    MakeLabel(this, QStringLiteral("Angle shift:"), kit::DluRect(14, 22, 50, 8));
    MakeEdit(this, kAngleShiftId, kit::DluRect(70, 20, 30, 12));
    MakeLabel(this, QStringLiteral("Range:"), kit::DluRect(14, 38, 50, 8));
    MakeEdit(this, kRangeFromId, kit::DluRect(70, 36, 30, 12));
    MakeLabel(this, QStringLiteral("-"), kit::DluRect(104, 38, 6, 8));
    MakeEdit(this, kRangeToId, kit::DluRect(112, 36, 30, 12));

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

void CCircDlg::DoDataExchange(CDataExchange* pDX)
{
    // Exchanged through copies taken over only when all three pass, so a
    // refused field leaves every member as it was.
    UINT shift = m_nAngleShift;
    UINT to = m_nRangeTo;
    UINT from = m_nRangeFrom;
    // The range check is given no control id, so each one stands directly after the exchange of
    // its own field. The two range ends are not compared with each other: 350 to 10 passes.
    DDX_Text(pDX, kAngleShiftId, shift);
    DDV_MinMaxUInt(pDX, shift, kMinAngle, kMaxAngle);
    DDX_Text(pDX, kRangeToId, to);
    DDV_MinMaxUInt(pDX, to, kMinAngle, kMaxAngle);
    DDX_Text(pDX, kRangeFromId, from);
    DDV_MinMaxUInt(pDX, from, kMinAngle, kMaxAngle);
    m_nAngleShift = shift;
    m_nRangeTo = to;
    m_nRangeFrom = from;
}
