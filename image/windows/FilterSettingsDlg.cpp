/*
 * Builds the modal filter dialog and moves its values between the edits, the dialog's members and
 * the program-wide settings. RunFilterSettingsDialog fills the members before DoModal,
 * OnInitDialog then prepares the type list, and DoDataExchange carries the numbers to and from the
 * edits. The settings are written only after an OK answer, so cancelling leaves them untouched.
 */
#include "image/windows/FilterSettingsDlg.h"

#include "image/engine/ImageFilterSettings.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The control number set here is what the data exchange uses to find the edit, so it must match
// the one in DoDataExchange.
QLineEdit* FilterEdit(QWidget* parent, int id, const QRect& rect)
{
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

// Codes of the first and last list entry. List index and code differ by the first value: index 0
// is 2 and index 4 is 6.
constexpr int kFirstMorphologyType = 2;
constexpr int kLastMorphologyType = 6;

} // namespace

CFilterSettingsDlg::CFilterSettingsDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Filter Settings"));
    setFixedSize(kit::DluSize(196, 118));

    FilterLabel(this, QStringLiteral("Morphology Type:"), kit::DluRect(7, 9, 74, 8));
    m_ctrlType = new QComboBox(this);
    SetControlId(m_ctrlType, IDC_MORPH_TYPE);
    m_ctrlType->setGeometry(kit::DluRect(84, 7, 60, 14));
    FilterLabel(this, QStringLiteral("Iterations:"), kit::DluRect(7, 29, 74, 8));
    FilterEdit(this, IDC_ITERATIONS, kit::DluRect(84, 27, 40, 12));
    FilterLabel(this, QStringLiteral("Kernel Width:"), kit::DluRect(7, 47, 74, 8));
    FilterEdit(this, IDC_KERNEL_WIDTH, kit::DluRect(84, 45, 40, 12));
    FilterLabel(this, QStringLiteral("Canny Threshold1:"), kit::DluRect(7, 65, 74, 8));
    FilterEdit(this, IDC_CANNY1, kit::DluRect(84, 63, 40, 12));
    FilterLabel(this, QStringLiteral("Canny Threshold2:"), kit::DluRect(7, 83, 74, 8));
    FilterEdit(this, IDC_CANNY2, kit::DluRect(84, 81, 40, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(139, 97, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFilterSettingsDlg::OnOK);
}

bool CFilterSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Emptied first, so that a second initialisation does not double the entries.
    m_ctrlType->clear();
    // The order is fixed by the codes, since only the position links a name to its number:
    // "Gradient" at index 2 stands for 4. Inserting or sorting entries would shift the meaning of
    // the selection.
    for (const char* name : {"Opening", "Closing", "Gradient", "Tophat", "Blackhat"})
        m_ctrlType->addItem(QString::fromLatin1(name));
    if (m_nMorphologyType < kFirstMorphologyType)
        m_nMorphologyType = kFirstMorphologyType;
    // A code of 5 selects index 3, "Tophat". A code above the last one gives -1, which leaves the
    // box without a selection.
    m_ctrlType->setCurrentIndex(m_nMorphologyType <= kLastMorphologyType ? m_nMorphologyType - kFirstMorphologyType
                                                                          : -1);
    return true;
}

void CFilterSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MORPH_TYPE, m_ctrlType);
    DDX_Text(pDX, IDC_ITERATIONS, m_nIterations);
    // Each range check follows the transfer of its own value, so it tests what was just read from
    // the edit.
    DDV_MinMaxInt(pDX, m_nIterations, 1, 20);
    DDX_Text(pDX, IDC_KERNEL_WIDTH, m_nKernelWidth);
    DDV_MinMaxInt(pDX, m_nKernelWidth, 3, 25);
    DDX_Text(pDX, IDC_CANNY1, m_dCannyThreshold1);
    DDX_Text(pDX, IDC_CANNY2, m_dCannyThreshold2);
}

void CFilterSettingsDlg::OnOK()
{
    // Undoes the shift made in OnInitDialog: index 3 becomes 5 again. With nothing selected, -1
    // becomes 1, which the next OnInitDialog raises to 2. The member is set before the base class
    // can close the dialog.
    m_nMorphologyType = m_ctrlType->currentIndex() + kFirstMorphologyType;
    CDialog::OnOK();
}

int RunFilterSettingsDialog(QWidget* parent)
{
    // A reference, so the assignments after OK change the program-wide settings directly.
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
