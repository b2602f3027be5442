/*
 * Builds and runs a modal form for filter values. RunFilterSettingsDialog copies the shared
 * settings into the dialog's fields, OnInitDialog shows them in the edits, and accept reads the
 * edits back through UpdateData. The shared settings change only after the dialog has ended with
 * OK, so a cancelled run leaves them alone. The edits are checked one after the other, and the
 * first refused one keeps the dialog open.
 */
#include "image/FilterSettingsDlg.h"

#include "image/ImageFilterSettings.h"
#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// ---- data exchange of the edits ----
// The framework's data exchange and range check with their messages are not
// in the platform layer yet; these two stand in for them with the same
// messages and are to give way to it when it lands.
void RefuseEdit(QLineEdit* edit, const QString& message)
{
    // The message box is modal and takes the focus, so the edit gets it only afterwards. With its
    // text selected, the next typing replaces the refused entry.
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    edit->setFocus();
    edit->selectAll();
}

bool ExchangeIntInRange(QLineEdit* edit, int& value, int min, int max)
{
    bool ok = false;
    // An empty text, a fraction such as 3.5 and a number too large for int leave ok false.
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        RefuseEdit(edit, QStringLiteral("Please enter an integer."));
        return false;
    }
    // Both limits are accepted values. The caller's variable is written only once this test has
    // passed.
    if (number < min || number > max) {
        RefuseEdit(edit, QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max));
        return false;
    }
    value = number;
    return true;
}

bool ExchangeDouble(QLineEdit* edit, double& value)
{
    bool ok = false;
    const double number = edit->text().trimmed().toDouble(&ok);
    if (!ok) {
        RefuseEdit(edit, QStringLiteral("Please enter a number."));
        return false;
    }
    value = number;
    return true;
}

// ---- layout ----
QLineEdit* FilterEdit(QWidget* parent, int id, const QRect& rect)
{
    // The parent owns the edit and deletes it, as with the labels below.
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, UINT(id));
    edit->setGeometry(rect);
    return edit;
}

void FilterLabel(QWidget* parent, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
}

// The combo box counts from 0 and the type codes from 2, so code = index + 2 in both directions.
constexpr int kFirstMorphologyType = 2;
constexpr int kLastMorphologyType = 6;

} // namespace

CFilterSettingsDlg::CFilterSettingsDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Filter Settings"));
    // Sizes and positions are given in dialog units and converted by the kit, not in pixels.
    setFixedSize(kit::DluSize(186, 118));

    FilterLabel(this, QStringLiteral("Morphology Type:"), kit::DluRect(7, 9, 60, 8));
    // Qt takes the tab order from the order of creation: type, iterations, kernel width,
    // thresholds, OK. Moving these blocks changes it.
    m_ctrlType = new QComboBox(this);
    SetControlId(m_ctrlType, IDC_MORPH_TYPE);
    m_ctrlType->setGeometry(kit::DluRect(72, 7, 60, 14));
    FilterLabel(this, QStringLiteral("Iterations:"), kit::DluRect(7, 29, 60, 8));
    m_pIterations = FilterEdit(this, IDC_ITERATIONS, kit::DluRect(72, 27, 40, 12));
    FilterLabel(this, QStringLiteral("Kernel Width:"), kit::DluRect(7, 47, 60, 8));
    m_pKernelWidth = FilterEdit(this, IDC_KERNEL_WIDTH, kit::DluRect(72, 45, 40, 12));
    FilterLabel(this, QStringLiteral("Canny Threshold1:"), kit::DluRect(7, 65, 62, 8));
    m_pCanny1 = FilterEdit(this, IDC_CANNY1, kit::DluRect(72, 63, 40, 12));
    FilterLabel(this, QStringLiteral("Canny Threshold2:"), kit::DluRect(7, 83, 62, 8));
    m_pCanny2 = FilterEdit(this, IDC_CANNY2, kit::DluRect(72, 81, 40, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(129, 97, 50, 14));
    // Enter in one of the edits presses the default button and so starts the checks in accept.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFilterSettingsDlg::accept);
}

bool CFilterSettingsDlg::OnInitDialog()
{
    CKitDialog::OnInitDialog();
    UpdateData(false);
    // Emptying the list first keeps the entries from doubling if the dialog is initialised again.
    m_ctrlType->clear();
    for (const char* name : {"Opening", "Closing", "Gradient", "Tophat", "Blackhat"})
        m_ctrlType->addItem(QString::fromLatin1(name));
    if (m_nMorphologyType < kFirstMorphologyType)
        m_nMorphologyType = kFirstMorphologyType;
    // Type 4 gives index 2, "Gradient"; index -1 leaves the box without a selection.
    m_ctrlType->setCurrentIndex(m_nMorphologyType <= kLastMorphologyType ? m_nMorphologyType - kFirstMorphologyType
                                                                          : -1);
    return true;
}

bool CFilterSettingsDlg::UpdateData(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_pKernelWidth->setText(QString::number(m_nKernelWidth));
        m_pIterations->setText(QString::number(m_nIterations));
        // QString::number writes six significant digits by default, so 0.1234567 appears as
        // 0.123457.
        m_pCanny1->setText(QString::number(m_dCannyThreshold1));
        m_pCanny2->setText(QString::number(m_dCannyThreshold2));
        return true;
    }
    // Control order of the template: kernel width, iterations, thresholds.
    int width = 0, iterations = 0;
    double canny1 = 0.0, canny2 = 0.0;
    // The || chain stops at the first refused edit, so the user sees one message at a time. Values
    // go into locals until the four checks have passed; a bad second threshold therefore leaves
    // the kernel width field untouched too.
    if (!ExchangeIntInRange(m_pKernelWidth, width, 3, 25) || !ExchangeIntInRange(m_pIterations, iterations, 1, 20) ||
        !ExchangeDouble(m_pCanny1, canny1) || !ExchangeDouble(m_pCanny2, canny2))
        return false;
    m_nKernelWidth = width;
    m_nIterations = iterations;
    m_dCannyThreshold1 = canny1;
    m_dCannyThreshold2 = canny2;
    return true;
}

void CFilterSettingsDlg::accept()
{
    // Index 3, "Tophat", becomes type 5.
    m_nMorphologyType = m_ctrlType->currentIndex() + kFirstMorphologyType;
    if (UpdateData(true))
        CKitDialog::accept();
}

int RunFilterSettingsDialog(QWidget* parent)
{
    // A reference to the shared object: the assignments after OK take effect for its other users
    // at once.
    sImageFilterSettings& settings = ImageFilterSettings();
    CFilterSettingsDlg dlg(parent);
    dlg.m_nIterations = settings.iterations;
    dlg.m_nKernelWidth = settings.kernelWidth;
    dlg.m_dCannyThreshold1 = settings.cannyThreshold1;
    dlg.m_dCannyThreshold2 = settings.cannyThreshold2;
    const int answer = dlg.DoModal();
    if (answer == IDOK) {
        settings.iterations = dlg.m_nIterations;
        settings.kernelWidth = dlg.m_nKernelWidth;
        settings.cannyThreshold1 = dlg.m_dCannyThreshold1;
        settings.cannyThreshold2 = dlg.m_dCannyThreshold2;
    }
    return answer;
}
