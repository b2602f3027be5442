/*
 * Builds and fills the About dialog in two stages. The constructor lays out the labels and gives
 * those with changing content an id and no text. OnInitDialog then finds them by id and fills them
 * in, so the ids must match between the two. Figures that cannot be had leave their label empty.
 */
#include "app/shell/AboutDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/strings/StringTable.h"
#include "platform/util/FolderUtils.h"
#include "platform/util/PathUtils.h"
#include "platform/util/SystemMemory.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <opencv2/core/version.hpp>

namespace {

// An id of 0 marks a fixed caption, which gets no control id because nothing looks it up later.
// The parent owns the label.
QLabel* AboutText(QWidget* parent, UINT id, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    if (id != 0)
        SetControlId(label, id);
    label->setGeometry(rect);
    return label;
}

// A printf-style string of the table with one unsigned long.
QString FormatUnsigned(UINT stringId, unsigned long value)
{
    // The table string is itself the format, so it must hold exactly one conversion for an
    // unsigned long, such as "%lu". The Latin-1 copy lives until the call has returned.
    return QString::asprintf(LoadStringResource(stringId).toLatin1().constData(), value);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("About Torvex"));
    setFixedSize(kit::DluSize(260, 204));

    // The program's icon, the one every window carries.
    QLabel* icon = AboutText(this, 0, QString(), kit::DluRect(10, 10, 21, 20));
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    QLabel* name = AboutText(this, 0, QStringLiteral("Torvex"), kit::DluRect(40, 10, 120, 12));
    QFont bold = name->font();
    bold.setBold(true);
    // Relative to the dialog's own font: 10 points become 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    AboutText(this, IDC_PRODUCT, QString(), kit::DluRect(40, 26, 150, 8));
    AboutText(this, 0, QStringLiteral("Version"), kit::DluRect(40, 38, 40, 8));
    AboutText(this, IDC_VERSION, QString(), kit::DluRect(84, 38, 100, 8));

    AboutText(this, 0, QStringLiteral("Physical memory:"), kit::DluRect(40, 54, 70, 8));
    AboutText(this, IDC_MEMORY, QString(), kit::DluRect(114, 54, 100, 8));
    AboutText(this, 0, QStringLiteral("Disk space:"), kit::DluRect(40, 66, 70, 8));
    AboutText(this, IDC_DISK, QString(), kit::DluRect(114, 66, 100, 8));

    QLabel* library = AboutText(this, IDC_LIBRARY, QString(), kit::DluRect(7, 84, 246, 94));
    // The attribution is one long paragraph, so it has to wrap inside its box; it can be selected
    // with the mouse for copying.
    library->setWordWrap(true);
    library->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    library->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(203, 183, 50, 14));
    // The default button also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::OnOK);
}

QString CAboutDlg::LibraryAttribution()
{
    // CV_VERSION is a macro of the OpenCV headers, so the text names the version the program was
    // compiled against.
    return QStringLiteral(
               "This program uses OpenCV %1 (https://opencv.org), the Open Source Computer Vision Library. "
               "Copyright (C) 2000-2022 Intel Corporation, Willow Garage Inc., NVIDIA Corporation, "
               "Advanced Micro Devices Inc., OpenCV Foundation, Itseez Inc., Xperience AI, Shenzhen Institute "
               "of Artificial Intelligence and Robotics for Society, and the OpenCV contributors. "
               "Licensed under the Apache License, Version 2.0 (https://www.apache.org/licenses/LICENSE-2.0); "
               "parts under the 3-clause BSD licence.")
        .arg(QStringLiteral(CV_VERSION));
}

bool CAboutDlg::OnInitDialog()
{
    // The base class is initialised before the labels are filled.
    CDialog::OnInitDialog();
    auto setText = [this](UINT id, const QString& text) {
        // An id that is missing or belongs to something other than a label is passed over.
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(text);
    };
    setText(IDC_LIBRARY, LibraryAttribution());
    const long long memory = GetAvailableMemoryBytes();
    // A negative value means the amount is unknown. Bytes are turned into KB: 8589934592 bytes
    // show as 8388608.
    if (memory >= 0)
        setText(IDC_MEMORY, FormatUnsigned(IDS_KB_FREE, static_cast<unsigned long>(memory / 1024)));
    // This figure is already in MB and is not divided.
    const int disk = GetFreeDiskSpaceMB(QDir::currentPath());
    if (disk >= 0)
        setText(IDC_DISK, FormatUnsigned(IDS_MB_FREE, static_cast<unsigned long>(disk)));
    setText(IDC_PRODUCT, QStringLiteral("Tracking System"));
    setText(IDC_VERSION, GetModuleVersion());
    CenterWindow();
    return true;
}

void CAboutDlg::CenterWindow()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    // A hidden owner has no useful position on screen, so the screen's area without task bars is
    // used in its place.
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    // With an area of 1000 x 800 at the origin the centre is (499, 399), and a dialog of 400 x 300
    // moves to (299, 249).
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}
