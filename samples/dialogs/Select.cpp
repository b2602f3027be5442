/*
 * Builds one picture button with a label for each entry of a table and hands the chosen method to
 * the caller in m_nMethod. A click goes through Choose, which stores the entry's method and
 * accepts the dialog; OnCancel puts MethodNone there instead. A further method needs an entry in
 * the table and room in the fixed dialog size.
 */
#include "samples/dialogs/Select.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

struct MethodButton {
    UINT id;
    const char* picture;
    // Serves as tool tip and accessible name; the label is the text shown beside the button.
    const char* caption;
    const char* label;
    int method;
    int y;
};

const MethodButton kMethodButtons[] = {
    {CSelect::IDC_TRACKING, ":/setup/TRACKING.png", "Tracking", "Tracking", CSelect::MethodTracking, 7},
    {CSelect::IDC_MEASUREMENT, ":/setup/MEASURE_BV.png", "Measurement", "Video Measurement",
     CSelect::MethodMeasurement, 49},
    {CSelect::IDC_SEQUENCE, ":/setup/SEQUENCE.png", "Measurement sequence", "Measurement sequence",
     CSelect::MethodSequence, 91},
};

} // namespace

CSelect::CSelect(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Select Method"));
    setFixedSize(kit::DluSize(132, 164));
    for (const MethodButton& b : kMethodButtons) {
        auto* button = new QToolButton(this);
        SetControlId(button, b.id);
        const QPixmap picture(QString::fromLatin1(b.picture));
        button->setIcon(QIcon(picture));
        // The picture's own size, so that the icon is not scaled.
        button->setIconSize(picture.size());
        button->setToolTip(QString::fromLatin1(b.caption));
        button->setAccessibleName(QString::fromLatin1(b.caption));
        button->setGeometry(kit::DluRect(7, b.y, 32, 32));
        const int method = b.method;
        connect(button, &QToolButton::clicked, this, [this, method] { Choose(method); });
        auto* label = new QLabel(QString::fromLatin1(b.label), this);
        // Centres the label on the button: 12 + 8 + 12 units make its height of 32.
        label->setGeometry(kit::DluRect(46, b.y + 12, 80, 8));
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(kit::DluRect(41, 140, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each button takes the size of its picture (plus its frame).
    for (const MethodButton& b : kMethodButtons) {
        if (auto* button = FindControlAs<QToolButton>(this, b.id))
            button->resize(button->sizeHint());
    }
    return true;
}

void CSelect::Choose(int method)
{
    // Stored before OnOK, so the answer stands when the dialog closes.
    m_nMethod = method;
    OnOK();
}

void CSelect::OnCancel()
{
    // Clears a choice left from an earlier run of the same dialog object.
    m_nMethod = MethodNone;
    CDialog::OnCancel();
}
