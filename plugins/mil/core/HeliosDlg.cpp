/*
 * Lays out the Helios options and moves them between board and controls. LoadFromBoard fills the
 * members from the board and pushes them to the controls; OnOK pulls them back and hands them
 * over. Controls are found again by the ids given in the constructor, so the ids there and in
 * DoDataExchange must match.
 */
#include "plugins/mil/core/HeliosDlg.h"

#include "plugins/mil/core/FGMIL.h"
#include "plugins/mil/core/DCFDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CHeliosDlg::CHeliosDlg(CFGMIL* board, int flush, QWidget* parent) : CBoardDlg(IDD, board, parent), m_bFlush(flush)
{
    setWindowTitle(QStringLiteral("Video Options for Matrox Helios"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* file = new QLineEdit(this);
    SetControlId(file, IDC_CAMERAFILE);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    SetControlId(browse, IDC_BROWSE);
    grid->addWidget(new QLabel(QStringLiteral("Camera file"), this), 0, 0);
    grid->addWidget(file, 0, 1);
    grid->addWidget(browse, 0, 2);
    AddZoomCombo(grid, 1);
    layout->addLayout(grid);
    AddScaleRadios(layout, {{IDC_SCALE_100, 1.0}, {IDC_SCALE_50, 0.5}});
    auto* flushCheck = new QCheckBox(QStringLiteral("Flush"), this);
    SetControlId(flushCheck, IDC_FLUSH);
    layout->addWidget(flushCheck);
    AddOptionChecks(layout);
    AddButtons(layout);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(file, &QLineEdit::textEdited, this, [this] { UpdateData(TRUE); }); // typed, not loaded
}

void CHeliosDlg::LoadFromBoard()
{
    // Flush is not read here: its check box gets the value passed to the constructor, or the one
    // last exchanged.
    LoadOptions();
    m_strCameraFile = m_pBoard->GetCameraFormat();
    FillZoom();
    UpdateData(FALSE);
}

void CHeliosDlg::DoDataExchange(CDataExchange* pDX)
{
    CBoardDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CAMERAFILE, m_strCameraFile);
    DDX_Check(pDX, IDC_FLUSH, m_bFlush);
}

void CHeliosDlg::OnBrowse()
{
    const QString path = ChooseCameraFile(this, kDcfFilter);
    if (path.isEmpty())
        return;
    // setText does not emit textEdited, so m_strCameraFile takes the chosen path only at the next
    // UpdateData(TRUE).
    FindControlAs<QLineEdit>(this, IDC_CAMERAFILE)->setText(path);
    m_pBoard->SetCameraFormat(path.toUtf8().constData());
}

void CHeliosDlg::OnOK()
{
    // The exchange comes first so that m_bFlush is current when the board takes it; if it fails,
    // nothing is stored and CloseDialog is not reached.
    if (!UpdateData(TRUE))
        return;
    StoreOptions();
    m_pBoard->SetScale(ScaleOfRadio());
    m_pBoard->CloseDialog(); // takes Flush and deletes this dialog
}
