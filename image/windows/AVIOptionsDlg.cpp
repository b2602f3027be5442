/*
 * Builds the compressor and quality controls in code and carries their values to and from the two
 * public members. OnInitDialog copies the members into the controls, so a caller sets them before
 * running the dialog. OnOK copies the controls back before the base class ends the dialog; Cancel
 * skips that copy and leaves the members as they were.
 */
#include "image/windows/AVIOptionsDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

CAVIOptionsDlg::CAVIOptionsDlg(QWidget* parent) : CDialog(0, parent)
{
    setWindowTitle(QStringLiteral("Video Compression"));
    setFixedSize(kit::DluSize(200, 74));

    (new QLabel(QStringLiteral("Compressor:"), this))->setGeometry(kit::DluRect(7, 9, 50, 8));
    m_ctrlCompressor = new QComboBox(this);
    SetControlId(m_ctrlCompressor, IDC_COMPRESSOR);
    m_ctrlCompressor->setGeometry(kit::DluRect(60, 7, 133, 14));
    // The order of the items is the stored value: index 0 is uncompressed, index 1 Motion JPEG.
    // OnInitDialog and OnOK rely on it.
    m_ctrlCompressor->addItem(QStringLiteral("Full Frames (Uncompressed)"));
    m_ctrlCompressor->addItem(QStringLiteral("Motion JPEG"));

    (new QLabel(QStringLiteral("Quality:"), this))->setGeometry(kit::DluRect(7, 29, 50, 8));
    m_ctrlQuality = new QSpinBox(this);
    SetControlId(m_ctrlQuality, IDC_QUALITY);
    // The range must stand before setValue runs, since the spin box clamps to it: a member of 150
    // would show as 100.
    m_ctrlQuality->setRange(1, 100);
    m_ctrlQuality->setGeometry(kit::DluRect(60, 27, 40, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(89, 53, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAVIOptionsDlg::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(kit::DluRect(143, 53, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CAVIOptionsDlg::OnCancel);
}

bool CAVIOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_ctrlCompressor->setCurrentIndex(m_nCompression == 1 ? 1 : 0);
    m_ctrlQuality->setValue(m_nQuality);
    return true;
}

void CAVIOptionsDlg::OnOK()
{
    m_nCompression = m_ctrlCompressor->currentIndex() == 1 ? 1 : 0;
    m_nQuality = m_ctrlQuality->value();
    CDialog::OnOK();
}
