/*
 * Builds one row of widgets for each control the device layer reports and sends the user's changes
 * back through that layer. The constructor takes one snapshot of the controls, and the widgets
 * refer to its entries by index, so m_controls must keep its size and order while the dialog
 * lives. Apply is the single path from a widget to the camera. The layer is held by reference and
 * has to outlive the dialog.
 */
#include "capture/CameraSettingsDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

CCameraSettingsDlg::CCameraSettingsDlg(CVideoDeviceLayer& layer, int device, const QString& deviceName,
                                       QWidget* parent)
    : CKitDialog(IDD, parent), m_layer(layer), m_device(device), m_controls(layer.EnumControls(device))
{
    setWindowTitle(QStringLiteral("Camera settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(deviceName, this));
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int i = 0; i < int(m_controls.size()); ++i) {
        const VideoControl& control = m_controls[std::size_t(i)];
        grid->addWidget(new QLabel(control.name, this), i, 0);
        auto* value = new QLabel(QString::number(control.value), this);
        // Row 3 gets value id 3953 and control id 3903; the two id ranges stay apart for up to 50
        // controls.
        SetControlId(value, UINT(kFirstValueId + i));
        if (control.boolean) {
            auto* box = new QCheckBox(this);
            SetControlId(box, UINT(kFirstControlId + i));
            box->setChecked(control.value != 0);
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) { Apply(i, on ? 1 : 0); });
            grid->addWidget(box, i, 1);
        } else {
            auto* slider = new QSlider(Qt::Horizontal, this);
            SetControlId(slider, UINT(kFirstControlId + i));
            // The range must be set before the value: a new QSlider spans 0 to 99 and would clamp
            // a value of 128 to 99.
            slider->setRange(control.minimum, control.maximum);
            slider->setSingleStep(control.step);
            slider->setPageStep(control.step);
            slider->setValue(control.value);
            slider->setMinimumWidth(200);
            slider->setToolTip(QStringLiteral("%1 .. %2").arg(control.minimum).arg(control.maximum));
            // Connected after setValue, so filling in the row does not write to the camera.
            connect(slider, &QSlider::valueChanged, this, [this, i](int v) { Apply(i, v); });
            grid->addWidget(slider, i, 1);
        }
        grid->addWidget(value, i, 2);
        grid->addWidget(new QLabel(QStringLiteral("(%1 .. %2)").arg(control.minimum).arg(control.maximum), this), i, 3);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(close, IDOK);
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    layout->addWidget(close, 0, Qt::AlignRight);
}

// The stored value changes only when the device accepts the new one. The text is written from the
// stored value either way, so it shows the last accepted setting.
void CCameraSettingsDlg::Apply(int index, int value)
{
    VideoControl& control = m_controls[std::size_t(index)];
    if (value < control.minimum || value > control.maximum)
        return;
    if (m_layer.SetControl(m_device, control.id, value))
        control.value = value;
    if (auto* text = FindControlAs<QLabel>(this, UINT(kFirstValueId + index)))
        text->setText(QString::number(control.value));
}
