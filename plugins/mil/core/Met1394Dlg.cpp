/*
 * Drives six camera features from one table: the constructor makes a slider and an edit per row,
 * LoadFromBoard fills them from the board, and SetFeature carries each change back. Slider moves,
 * typed text and the defaults all pass through SetFeature, which keeps both controls and the board
 * parameter in step. m_bLoading marks changes made by code, so that they are not taken for user
 * input.
 */
#include "plugins/mil/core/Met1394Dlg.h"

#include "plugins/mil/core/FGMIL.h"
#include "platform/framework/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

// Each row holds caption, slider id, edit id, board parameter and default. Both ids must be unique
// in the dialog, because the controls are looked up by them.
const CMet1394Dlg::Feature CMet1394Dlg::kFeatures[6] = {
    {"Brightness", 1060, 1061, 100, 128},   {"Gain", 1062, 1063, 101, 128},
    {"Auto Exposure", 1073, 1074, 102, 255}, {"White Bal U", 1064, 1067, 103, 64},
    {"White Bal V", 1071, 1072, 104, 64},   {"Saturation", 1075, 1076, 105, 128},
};

CMet1394Dlg::CMet1394Dlg(CFGMIL* board, const QString& captureFile, QWidget* parent)
    : CBoardDlg(IDD, board, parent), m_strCaptureFile(captureFile)
{
    setWindowTitle(QStringLiteral("Video Options for Matrox MeteorII 1394"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Feature& feature : kFeatures) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        SetControlId(slider, UINT(feature.sliderId));
        slider->setRange(0, 255);
        auto* edit = new QLineEdit(this);
        SetControlId(edit, UINT(feature.editId));
        grid->addWidget(new QLabel(QString::fromLatin1(feature.caption), this), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(edit, row, 2);
        // Capturing the row by reference is sound because kFeatures is static and outlives the
        // dialog.
        connect(slider, &QSlider::valueChanged, this, [this, &feature](int value) {
            if (!m_bLoading)
                SetFeature(feature, value);
        });
        // Text that is not a number gives 0, so clearing the edit sets the feature to 0.
        connect(edit, &QLineEdit::textEdited, this, [this, &feature](const QString& text) {
            if (!m_bLoading)
                SetFeature(feature, text.toInt());
        });
        ++row;
    }
    AddFormatCombo(grid, row++);
    AddZoomCombo(grid, row++);
    layout->addLayout(grid);
    AddScaleRadios(layout, {{IDC_SCALE_100, 1.0}, {IDC_SCALE_75, 0.75}, {IDC_SCALE_50, 0.5}});
    AddOptionChecks(layout);
    AddSetDefaultButton(layout);
    AddButtons(layout);
    // activated fires on a user's choice only, so filling the combo in LoadFromBoard does not set
    // a format.
    connect(m_pFormat, &QComboBox::activated, this,
            [this](int index) { m_pBoard->SetCameraFormat(m_pFormat->itemText(index).toUtf8().constData()); });
}

void CMet1394Dlg::LoadFromBoard()
{
    m_bLoading = true;
    LoadOptions();
    FillZoom();
    FillFormats();
    for (const Feature& feature : kFeatures) {
        auto* slider = FindControlAs<QSlider>(this, UINT(feature.sliderId));
        const int value = int(m_pBoard->GetParameter(feature.parameter));
        // Only the slider is clamped: a board value of 300 puts it at 255 while the edit shows
        // 300, and the board is not written.
        slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
        FindControlAs<QLineEdit>(this, UINT(feature.editId))->setText(QString::number(value));
    }
    UpdateData(FALSE);
    m_bLoading = false;
}

// Clamps to the slider's range, then updates both controls and the board; typing 300 sends 255. It
// clears m_bLoading at the end, so calling it from within LoadFromBoard would end the guard there
// too early.
void CMet1394Dlg::SetFeature(const Feature& feature, int value)
{
    auto* slider = FindControlAs<QSlider>(this, UINT(feature.sliderId));
    auto* edit = FindControlAs<QLineEdit>(this, UINT(feature.editId));
    value = std::clamp(value, slider->minimum(), slider->maximum());
    m_bLoading = true;
    slider->setValue(value);
    // Rewriting equal text would move the cursor while the user types.
    if (edit->text() != QString::number(value))
        edit->setText(QString::number(value));
    m_bLoading = false;
    m_pBoard->SetParameter(feature.parameter, value);
}

void CMet1394Dlg::OnSetDefault()
{
    for (const Feature& feature : kFeatures)
        SetFeature(feature, feature.defaultValue);
}

void CMet1394Dlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    StoreOptions();
    m_pBoard->CloseDialog(); // deletes this dialog
}
