/*
 * Lets the user pick a whole number with a slider and shows that number beside it. The constructor
 * builds the controls, DoDataExchange binds the slider to m_pSlider, and OnInitDialog loads the
 * caller's values into them. From then on OnSliderMoved keeps m_nValue and the label in step with
 * the slider.
 */
#include "samples/dialogs/SensitivityDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

CSensitivityDlg::CSensitivityDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Sensitivity"));
    setFixedSize(kit::DluSize(186, 90));
    auto* group = new QGroupBox(QStringLiteral("Sensitivity"), this);
    group->setGeometry(kit::DluRect(7, 7, 172, 50));
    auto* slider = new QSlider(Qt::Horizontal, this);
    SetControlId(slider, IDC_SLIDER);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setGeometry(kit::DluRect(14, 24, 130, 20));
    auto* number = new QLabel(this);
    SetControlId(number, IDC_NUMBER);
    number->setGeometry(kit::DluRect(150, 28, 24, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(39, 67, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(kit::DluRect(97, 67, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
}

void CSensitivityDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, int(IDC_SLIDER), m_pSlider);
}

bool CSensitivityDlg::OnInitDialog()
{
    // The base call comes first: m_pSlider is null until the data exchange has bound it.
    CDialog::OnInitDialog();
    // The range precedes setValue, which clamps to the range in force: under Qt's default maximum
    // of 99, a value of 150 out of 200 would end up at 99.
    m_pSlider->setRange(0, m_nMax);
    m_pSlider->setTickInterval(1);
    GetDlgItem(IDC_NUMBER)->setProperty("text", QString::number(m_nValue));
    {
        // Placing the slider is no move of the user's.
        const QSignalBlocker quiet(m_pSlider);
        m_pSlider->setValue(m_nValue);
    }
    setWindowTitle(m_strCaption);
    return true;
}

// m_nValue follows each move at once, so it may have changed even when the user cancels; callers
// must look at DoModal's result before using it.
void CSensitivityDlg::OnSliderMoved(int position)
{
    m_nValue = position;
    static_cast<QLabel*>(GetDlgItem(IDC_NUMBER))->setText(QString::number(m_nValue));
}
