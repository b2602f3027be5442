/*
 * Changes a copy of a threshold and its auto-threshold flag. The caller fills the public members
 * before DoModal and takes them back after OK, so a flipped mark or a loaded file is lost on
 * Cancel. The handlers work on the members, and UpdateData carries values between these and the
 * controls.
 */
#include "analysis/dialogs/ThresExtDlg.h"

#include "analysis/dialogs/ParameterFileDialog.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <qdrawutil.h>

namespace {
// Loading and saving share this section name; if they differed, a saved file would not read back.
const QString kThresholdSection = QStringLiteral("Threshold");
}

QPixmap CThresExtDlg::MarkBitmap(bool down)
{
    // "THRES_MARKU" / "THRES_MARKD": a black and a white half (the mark
    // colour flips between them) in a raised or a sunken frame.
    QPixmap bitmap(32, 20);
    bitmap.fill(QColor(192, 192, 192));
    QPainter painter(&bitmap);
    // The pressed picture is shifted by one pixel right and down, which makes the button seem to
    // sink.
    const QRect inner = down ? QRect(5, 5, 22, 11) : QRect(4, 4, 22, 11);
    // The 22 pixel width is split at 11: the up picture is black from x = 4 to 14 and white from
    // 15 to 25, with no gap or overlap.
    painter.fillRect(inner.adjusted(0, 0, -inner.width() / 2, 0), Qt::black);
    painter.fillRect(inner.adjusted(inner.width() / 2, 0, 0, 0), Qt::white);
    // The frame colours are fixed here, so the panel looks the same under any application palette.
    QPalette frame;
    frame.setColor(QPalette::Light, Qt::white);
    frame.setColor(QPalette::Midlight, QColor(223, 223, 223));
    frame.setColor(QPalette::Dark, QColor(128, 128, 128));
    frame.setColor(QPalette::Shadow, Qt::black);
    frame.setColor(QPalette::Button, QColor(192, 192, 192));
    qDrawWinPanel(&painter, bitmap.rect(), frame, down);
    return bitmap;
}

CThresExtDlg::CThresExtDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Threshold Expert Settings"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Mark Col.:"), this), 0, 0);
    auto* markValue = new QLineEdit(this);
    markValue->setReadOnly(true);
    SetControlId(markValue, IDC_MARK_VALUE);
    grid->addWidget(markValue, 0, 1);
    // A bitmap button: its up picture, the down one while pressed; the
    // caption names the pictures.
    auto* mark = new QPushButton(this);
    mark->setAccessibleName(QStringLiteral("thres_mark"));
    mark->setIcon(MarkBitmap(false));
    mark->setIconSize(MarkBitmap(false).size());
    // The button itself is the receiver, so the connections end with it and the captured pointer
    // is not used after its deletion.
    connect(mark, &QPushButton::pressed, mark, [mark] { mark->setIcon(MarkBitmap(true)); });
    connect(mark, &QPushButton::released, mark, [mark] { mark->setIcon(MarkBitmap(false)); });
    SetControlId(mark, IDC_MARK);
    grid->addWidget(mark, 0, 2);
    auto* autoThreshold = new QCheckBox(QStringLiteral("Auto Threshold On"), this);
    SetControlId(autoThreshold, IDC_AUTO_THRESHOLD);
    grid->addWidget(autoThreshold, 1, 0, 1, 3);
    auto* load = new QPushButton(QStringLiteral("Load"), this);
    SetControlId(load, IDC_LOAD);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    SetControlId(save, IDC_SAVE);
    grid->addWidget(load, 2, 0);
    grid->addWidget(save, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    grid->addWidget(buttons, 3, 0, 1, 3);
    // Keeps Enter from pressing one of these three.
    for (QPushButton* b : {mark, load, save})
        b->setAutoDefault(false);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(mark, &QPushButton::clicked, this, [this] { OnMark(); });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
}

void CThresExtDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_AUTO_THRESHOLD, m_bAutoThreshold);
    // The mark value is shown, never read back.
    if (auto* edit = FindControlAs<QLineEdit>(this, IDC_MARK_VALUE))
        edit->setText(QString::number(GetGValue(m_Thres.m_crMark)));
}

void CThresExtDlg::OnMark()
{
    // The mark has no input control of its own, so the member is changed directly and UpdateData
    // then shows its new green byte.
    m_Thres.InvertMarkColor();
    UpdateData(FALSE);
}

void CThresExtDlg::OnLoad()
{
    const QString path = ChooseParameterFile(true, m_strParamDir, this);
    if (path.isEmpty())
        return;
    // Reached only with a chosen path; a cancelled file dialog leaves the threshold as it was. The
    // values go into this dialog's copy.
    m_Thres.ReadIni(kThresholdSection, path);
    UpdateData(FALSE);
}

void CThresExtDlg::OnSave()
{
    // The controls are read before the file dialog opens. Only m_Thres is written; the
    // auto-threshold flag is a separate member and is not handed to WriteIni.
    UpdateData(TRUE);
    const QString path = ChooseParameterFile(false, m_strParamDir, this);
    if (!path.isEmpty())
        m_Thres.WriteIni(kThresholdSection, path);
}
